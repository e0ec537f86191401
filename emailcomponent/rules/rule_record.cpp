/*
 * Two stateless lookups from a filter or trigger type to the part of an event that is tested;
 * values outside the lists give None or false, so unfamiliar numbers are accepted rather than
 * refused.
 */
#include "emailcomponent/rules/rule_record.h"

namespace tec::rules {

FilterField FieldOf(long filter_type) {
    switch (filter_type) {
        case kFilterMailSender:
        case kFilterMsgSender:
        case kFilterCaller:
            return FilterField::Person;
        case kFilterMailSubject:
            return FilterField::Subject;
        case kFilterMailBody:
        case kFilterMsgText:
            return FilterField::Text;
        default:
            return FilterField::None;
    }
}

bool PersonIsOwner(long trigger_type) {
    return trigger_type == kTriggerIncomingCall || trigger_type == kTriggerIncomingMail ||
           trigger_type == kTriggerIncomingMessage;
}

}  // namespace tec::rules
